<?xml version="1.0" encoding="UTF-8"?>
<!-- The genre category page: its definition, its styles with the genres the tracks use, a featured genre with
     some of its albums and the category's album highlights. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/Category">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="@name"/>
      <xsl:with-param name="body">
        <xsl:apply-templates select="Definition" mode="hierarchy"/>
        <xsl:if test="styles/style">
          <h2><xsl:value-of select="$T_058"/></h2>
          <dl class="styles">
            <xsl:for-each select="styles/style">
              <dt><xsl:call-template name="call-button">
                <xsl:with-param name="member" select="'ShowGenreStyle'"/>
                <xsl:with-param name="text" select="@id"/>
                <xsl:with-param name="caption" select="@name"/>
              </xsl:call-template></dt>
              <dd><xsl:apply-templates select="genre" mode="hierarchy"/></dd>
            </xsl:for-each>
          </dl>
        </xsl:if>
        <xsl:apply-templates select="featured-genre" mode="hierarchy"/>
        <xsl:apply-templates select="AlbumHighlights" mode="hierarchy"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
